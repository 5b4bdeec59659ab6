/**********************************************************************************************
*
*   collision - shape tests between nodes, the class-group search and the pointer test
*
*   NOTES:
*     Every test reads the layout boxes as the last relayout left them. A circle node's
*     centre is its box corner plus its radius on both axes, not the box centre.
*     Group membership is a whole-word search in the class text, words separated by the
*     space character only; a group name ending in a lower-case 's' also finds its singular.
*
**********************************************************************************************/
#include "host/collision.h"

#include <cstring>  // strstr, strlen, memcpy for the word search

#include "document/node.h"       // Node, NODE_CIRCLE
#include "host/frame_state.h"    // document_root
#include "host/node_lookup.h"    // FindNode and NodeFromIdArgument, raising KeyError

//----------------------------------------------------------------------------------
// Types
//----------------------------------------------------------------------------------
// The shape a node collides with: a circle, or its box
struct CollisionShape {
    bool circle;
    Vector2 centre;
    float radius;
    Rectangle box;
};

//----------------------------------------------------------------------------------
// Functions
//----------------------------------------------------------------------------------
// Shape of a node whose box is given
static CollisionShape ShapeOf(const Node *node, Rectangle box)
{
    CollisionShape shape = { false, { 0.0f, 0.0f }, 0.0f, box };
    if (node->kind == NODE_CIRCLE) {
        // NOTE: a radius that is 0, negative or not a number falls back to half the box width
        float r = (node->radius > 0.0f)? node->radius : box.width*0.5f;
        shape.circle = true;
        shape.radius = r;
        shape.centre = Vector2{ box.x + r, box.y + r };
    }
    return shape;
}

// Whether two shapes overlap, by raylib's tests
static bool ShapesCollide(const CollisionShape &a, const CollisionShape &b)
{
    if (a.circle && b.circle) return CheckCollisionCircles(a.centre, a.radius, b.centre, b.radius);
    if (a.circle) return CheckCollisionCircleRec(a.centre, a.radius, b.box);
    if (b.circle) return CheckCollisionCircleRec(b.centre, b.radius, a.box);
    return CheckCollisionRecs(a.box, b.box);
}

// Whether the shapes of two nodes overlap; visibility is the caller's business
bool NodesCollide(const Node *a, const Node *b)
{
    return ShapesCollide(ShapeOf(a, a->layout_box), ShapeOf(b, b->layout_box));
}

// Whether word (of length len > 0) stands in text as a whole word, words separated by spaces
static bool ContainsWord(const char *text, const char *word, size_t len)
{
    const char *from = text;
    for (const char *hit = std::strstr(from, word); hit != nullptr; hit = std::strstr(from, word)) {
        bool starts = (hit == text) || (hit[-1] == ' ');
        bool ends = (hit[len] == '\0') || (hit[len] == ' ');
        if (starts && ends) return true;
        from = hit + len;
    }
    return false;
}

// Whether a class text makes its node a member of the group (whole words; "walls" finds "wall")
bool IsGroupMember(const char *class_text, const char *group)
{
    size_t len = std::strlen(group);
    // NOTE: an empty group name has no members (an empty word would match at every position)
    if (len == 0) return false;
    if (ContainsWord(class_text, group, len)) return true;
    if (len > 1 && group[len - 1] == 's') {
        char singular[GROUP_NAME_MAX + 1];
        size_t singular_len = len - 1;
        if (singular_len > GROUP_NAME_MAX) singular_len = GROUP_NAME_MAX;
        std::memcpy(singular, group, singular_len);
        singular[singular_len] = '\0';
        return ContainsWord(class_text, singular, singular_len);
    }
    return false;
}

// Search one subtree, pre-order, with the target's shape already known
static Node *FindGroupCollisionShape(Node *node, const Node *target, const char *group,
                                     const CollisionShape &target_shape)
{
    if (node == nullptr || node->visible == 0) return nullptr;
    if (node != target && node->class_name[0] != '\0' && IsGroupMember(node->class_name, group)
        && ShapesCollide(target_shape, ShapeOf(node, node->layout_box))) return node;
    for (int i = 0; i < node->child_count; i++) {
        Node *hit = FindGroupCollisionShape(node->children[i], target, group, target_shape);
        if (hit != nullptr) return hit;
    }
    return nullptr;
}

// First visible member of the group, in pre-order from node, other than target, that collides
// with target (tested with target_box as its box); null when there is none
Node *FindGroupCollision(Node *node, const Node *target, const char *group, Rectangle target_box)
{
    return FindGroupCollisionShape(node, target, group, ShapeOf(target, target_box));
}

// Whether the mouse, as raylib reports it now, lies inside the node's layout box
bool PointerOverNode(const Node *node)
{
    Vector2 point = GetMousePosition();
    for (const Node *ancestor = node->parent; ancestor != nullptr; ancestor = ancestor->parent) {
        if (ancestor->camera) {
            point = GetScreenToWorld2D(point, identity_camera);
            break;
        }
    }
    return CheckCollisionPointRec(point, node->layout_box);
}

// check_collision(id_a, id_b): whether two visible nodes collide
PyObject *check_collision(PyObject *, PyObject *args)
{
    const char *id_a = nullptr;
    const char *id_b = nullptr;
    if (!PyArg_ParseTuple(args, "ss", &id_a, &id_b)) return nullptr;
    Node *a = FindNode(id_a);
    if (a == nullptr) return nullptr;
    Node *b = FindNode(id_b);
    if (b == nullptr) return nullptr;
    if (a->visible == 0 || b->visible == 0) Py_RETURN_FALSE;
    return PyBool_FromLong(NodesCollide(a, b));
}

// get_first_collision(id, group): id of the first group member that collides with the node, or None
PyObject *get_first_collision(PyObject *, PyObject *args, PyObject *kwargs)
{
    static const char *keywords[] = { "id", "group", nullptr };
    const char *id = nullptr;
    const char *group = nullptr;
    if (!PyArg_ParseTupleAndKeywords(args, kwargs, "ss", const_cast<char **>(keywords), &id, &group)) return nullptr;
    Node *target = FindNode(id);
    if (target == nullptr) return nullptr;
    if (target->visible == 0) Py_RETURN_NONE;
    Node *hit = FindGroupCollision(document_root, target, group, target->layout_box);
    if (hit == nullptr) Py_RETURN_NONE;
    return Py_BuildValue("s", hit->id);
}

// is_node_hovered(id): whether the mouse is over the visible node's box now
PyObject *is_node_hovered(PyObject *, PyObject *args)
{
    Node *node = NodeFromIdArgument(args);
    if (node == nullptr) return nullptr;
    if (node->visible == 0) Py_RETURN_FALSE;
    return PyBool_FromLong(PointerOverNode(node));
}

// is_node_clicked(id): whether the left button was pressed this frame over the visible node's box
PyObject *is_node_clicked(PyObject *, PyObject *args)
{
    Node *node = NodeFromIdArgument(args);
    if (node == nullptr) return nullptr;
    if (node->visible == 0) Py_RETURN_FALSE;
    // NOTE: the button is asked only when the point is inside the box
    return PyBool_FromLong(PointerOverNode(node) && IsMouseButtonPressed(MOUSE_BUTTON_LEFT));
}
