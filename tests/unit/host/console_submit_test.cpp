// SubmitConsoleLine with an embedded interpreter: the echo, the callback's answers of every
// kind, its errors, and the errors raised while answers are turned into text, which must be
// cleared and never left pending.
#include <Python.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/callbacks.h"
#include "host/console.h"

namespace {

// The callback evaluates the submitted line, with a few helpers at hand
constexpr const char *CALLBACK_SOURCE = R"(
received = []
class BadStr:
    def __str__(self): raise RuntimeError("no text")
class BadError(Exception):
    def __str__(self): raise RuntimeError("no text either")
class Text(str):
    pass
def fail(*args): raise ValueError(*args)
def fail_bad(): raise BadError("hidden")
def callback(line):
    received.append(line)
    return eval(line)
)";

// The suite shares one interpreter and one globals dictionary. Each test starts with an empty
// history and no registered callback, and any callback reference it took is released after it.
class ConsoleSubmit : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Initialises the interpreter only when no earlier suite in the process did. The argument
        // 0 skips installing signal handlers.
        if (!Py_IsInitialized()) Py_InitializeEx(0);
        globals = PyDict_New();
        PyDict_SetItemString(globals, "__builtins__", PyEval_GetBuiltins());
        // Py_file_input runs the source as module statements, so the helpers and the callback land
        // in globals. The None result is released.
        PyObject *ran = PyRun_String(CALLBACK_SOURCE, Py_file_input, globals, globals);
        ASSERT_NE(ran, nullptr);
        Py_DECREF(ran);
    }

    void SetUp() override
    {
        console_line_count = 0;
        Py_XDECREF(console_callback);
        console_callback = nullptr;
    }

    void TearDown() override
    {
        Py_XDECREF(console_callback);
        console_callback = nullptr;
    }

    // Registers the evaluating callback
    static void UseCallback()
    {
        // The dictionary lookup returns a borrowed reference. Py_NewRef takes an owned one, which
        // SetUp and TearDown release.
        console_callback = Py_NewRef(PyDict_GetItemString(globals, "callback"));
    }

    // Types a line into the input and submits it
    static void Submit(const std::string &line)
    {
        // memcpy writes no terminator, so the buffer is zeroed first. Otherwise the bytes of a
        // longer earlier line would follow the new one.
        console_input.fill('\0');
        std::memcpy(console_input.data(), line.data(), line.size());
        console_input_length = static_cast<int>(line.size());
        SubmitConsoleLine();
    }

    static std::vector<std::string> History()
    {
        std::vector<std::string> lines;
        for (int i = 0; i < console_line_count; i++) lines.emplace_back(console_history[i].data());
        return lines;
    }

    static PyObject *globals;
};

PyObject *ConsoleSubmit::globals = nullptr;

TEST_F(ConsoleSubmit, WithoutCallbackPrintsTheErrorAndClearsTheInput)
{
    Submit("hello");
    EXPECT_EQ(History(), (std::vector<std::string>{ ">>> hello", "Error: Console callback not registered." }));
    EXPECT_EQ(console_input_length, 0);
    for (char byte : console_input) EXPECT_EQ(byte, '\0');
}

struct AnswerCase {
    const char *line;
    std::vector<std::string> printed;  // after the echo
};

TEST_F(ConsoleSubmit, PrintsEachKindOfAnswer)
{
    UseCallback();
    const std::vector<AnswerCase> cases = {
        { "'hi'", { "hi" } },
        { "Text('sub')", { "sub" } },
        { "None", {} },
        { "''", {} },
        { "42", { "42" } },
        { "False", { "False" } },
        { "[1, 'a']", { "[1, 'a']" } },
        { "'one\\ntwo'", { "one", "two" } },
        { "fail('boom')", { "Error: boom" } },
        { "fail()", { "Error: " } },
        { "1/0", { "Error: division by zero" } },
        { "undefined_name", { "Error: name 'undefined_name' is not defined" } },
    };
    for (const AnswerCase &c : cases) {
        console_line_count = 0;
        Submit(c.line);
        std::vector<std::string> expected = { std::string(">>> ") + c.line };
        expected.insert(expected.end(), c.printed.begin(), c.printed.end());
        EXPECT_EQ(History(), expected) << c.line;
        // No Python error may stay pending after a submission, whatever the callback raised. The
        // clear keeps one failing case from spilling into the next.
        EXPECT_FALSE(PyErr_Occurred()) << c.line;
        PyErr_Clear();
    }
    PyObject *received = PyDict_GetItemString(globals, "received");
    // received grows by one for each callback call across the suite. It matches the case count
    // because, in declaration order, this is the first test that registers the callback.
    EXPECT_EQ(PyList_Size(received), static_cast<Py_ssize_t>(cases.size()));
}

TEST_F(ConsoleSubmit, LongErrorTextIsSplitNotCut)
{
    UseCallback();
    // "Error: " is 7 characters, so the 307-character line splits as 7 + 120, then 127, then 307 -
    // 254 = 53.
    Submit("fail('x' * 300)");
    const std::vector<std::string> history = History();
    ASSERT_EQ(history.size(), 4u);
    EXPECT_EQ(history[1], "Error: " + std::string(120, 'x'));
    EXPECT_EQ(history[2], std::string(127, 'x'));
    EXPECT_EQ(history[3], std::string(53, 'x'));
}

TEST_F(ConsoleSubmit, LongEchoIsSplit)
{
    // ">>> " plus 127 characters is 131: 127 on the first line and 4 on the second. With no
    // callback, the third line is the missing-callback error.
    Submit(std::string(127, 'e'));
    const std::vector<std::string> history = History();
    ASSERT_EQ(history.size(), 3u);
    EXPECT_EQ(history[0], ">>> " + std::string(123, 'e'));
    EXPECT_EQ(history[1], "eeee");
}

TEST_F(ConsoleSubmit, FailedTextConversionsPrintNothingAndLeaveNoError)
{
    UseCallback();
    // Each line makes a text conversion fail: a __str__ that raises, an exception whose __str__
    // raises, and a lone surrogate that cannot be encoded as UTF-8, both as a result and inside an
    // error message.
    for (const char *line : { "BadStr()", "fail_bad()", "'\\ud800'", "fail('\\ud800')" }) {
        console_line_count = 0;
        Submit(line);
        EXPECT_EQ(History(), (std::vector<std::string>{ std::string(">>> ") + line })) << line;
        EXPECT_FALSE(PyErr_Occurred()) << line;
        PyErr_Clear();
    }
}

}  // namespace
