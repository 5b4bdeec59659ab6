/**********************************************************************************************
*
*   document_lifecycle - the document inside the frame loop: load, hot reload, hover,
*   relayout and teardown
*
*   NOTES:
*     The layout file and the style sheet are watched by their stamps: the modification
*     time to the nanosecond and the size, so that a save within the same second is seen
*     (an editor that truncates and then writes must not leave the half-written file
*     loaded). A failed status call counts as "unchanged", so a file deleted while running
*     leaves the current document in place, and a file missing at start-up (zero stamp) is
*     loaded as soon as it appears. Any change of either file rebuilds the whole document:
*     every change made from Python is gone after it.
*     A path that names anything but a regular file (a FIFO, a directory) reads like a file
*     that cannot be read, and is never opened: its stamp is taken with stat alone.
*     The root is always laid out at run()'s size, never at the window's current size.
*
**********************************************************************************************/
#include "host/document_lifecycle.h"

#include <cstdint>  // int32_t for the hover walk

#include "document/arena.h"           // DocumentArenaFree
#include "document/id_index.h"        // IdIndexRemoveSubtree, IdIndexRelease
#include "document/markup_loader.h"   // LoadLayout, auto_id_counter
#include "document/node.h"            // Node
#include "document/style_sheet.h"     // LoadStyleSheet, ApplyStyleRules
#include "host/collision.h"           // PointerOverNode
#include "host/frame_state.h"         // document_root, layout_dirty
#include "platform/platform.h"        // PlatformFileStamp, PlatformGetFileStamp
#include "assets/asset_cache.h"       // PreloadAudioNodes and the five cache releases
#include "render/layout.h"            // MeasureNode, ArrangeNode

//----------------------------------------------------------------------------------
// Types
//----------------------------------------------------------------------------------
// What one run() call loads its document from, and the stamps last seen of both files
struct DocumentSource {
    const char *layout_path;  // run()'s "layout"; owned by run()'s arguments for the call
    const char *style_path;   // run()'s "style"
    float width;              // run()'s size: the root's layout size for the whole call
    float height;
    PlatformFileStamp layout_stamp;  // all zero when the file could not be examined at start-up
    PlatformFileStamp style_stamp;
};

//----------------------------------------------------------------------------------
// Globals
//----------------------------------------------------------------------------------
static DocumentSource document_source = {};

//----------------------------------------------------------------------------------
// Functions
//----------------------------------------------------------------------------------
// Parses the layout file into document_root, then styles, preloads and lays out the tree
static void BuildDocument()
{
    document_root = LoadLayout(document_source.layout_path);
    if (document_root != nullptr) {
        LoadStyleSheet(document_source.style_path);
        ApplyStyleRules(document_root);
        PreloadAudioNodes(document_root);
        LayoutDocument();
    }
    layout_dirty = 0;
}

// Takes a file's new stamp into *remembered; true when it differs
static bool FileStampChanged(const char *path, PlatformFileStamp *remembered)
{
    PlatformFileStamp stamp = {};
    if (!PlatformGetFileStamp(path, &stamp) || stamp == *remembered) return false;
    *remembered = stamp;
    return true;
}

// Remembers both files' stamps, then loads, styles, preloads and lays out the document of run()
void LoadDocument(const char *layout_path, const char *style_path, int width, int height)
{
    document_source = {};
    document_source.layout_path = layout_path;
    document_source.style_path = style_path;
    document_source.width = static_cast<float>(width);
    document_source.height = static_cast<float>(height);
    // NOTE: stamped before they are read, so a save that lands during the read leaves a newer
    // stamp and reloads at the next frame; a file that cannot be examined keeps the zero stamp
    PlatformGetFileStamp(layout_path, &document_source.layout_stamp);
    PlatformGetFileStamp(style_path, &document_source.style_stamp);
    BuildDocument();
}

// Hot reload: rebuilds the document when the layout file or the style sheet has a new stamp
void ReloadDocumentIfChanged()
{
    // NOTE: both files are examined every frame, so two changes in one frame give one reload;
    // their new stamps are kept before the files are read again, as at start-up
    bool changed = FileStampChanged(document_source.layout_path, &document_source.layout_stamp);
    changed = FileStampChanged(document_source.style_path, &document_source.style_stamp) || changed;
    if (!changed) return;

    if (document_root != nullptr) IdIndexRemoveSubtree(document_root);
    // The reload order; shutdown releases sounds before textures
    MusicCacheRelease();
    TextureCacheRelease();
    SoundCacheRelease();
    ShaderCacheRelease();
    FontCacheRelease();
    BuildDocument();
}

// Sets each visible node's hovered flag from the mouse; 1 when a node with a hover style changed
int UpdateHover(Node *node)
{
    if (node == nullptr || node->visible == 0) return 0;
    int32_t now = PointerOverNode(node)? 1 : 0;
    int result = 0;
    if (now != node->hovered) {
        result = (node->has_hover_style != 0)? 1 : 0;
        node->hovered = now;
    }
    for (int32_t i = 0; i < node->child_count; i++) {
        if (UpdateHover(node->children[i]) != 0) result = 1;
    }
    return result;
}

// Measures document_root and arranges it at run()'s size; nothing without a document
void LayoutDocument()
{
    LayoutDocumentAt(document_source.width, document_source.height);
}

// Measures document_root and arranges it at the given size; nothing without a document
void LayoutDocumentAt(float width, float height)
{
    if (document_root == nullptr) return;
    MeasureNode(document_root);
    document_root->layout_box = Rectangle{ 0.0f, 0.0f, width, height };
    ArrangeNode(document_root, width, height);
}

// Releases the five asset caches in the shutdown order
void ReleaseAssetCaches()
{
    MusicCacheRelease();
    SoundCacheRelease();
    TextureCacheRelease();
    ShaderCacheRelease();
    FontCacheRelease();
}

// Removes the tree's ids, forgets the root and frees the document arena and the id index
void TeardownDocument()
{
    if (document_root != nullptr) {
        IdIndexRemoveSubtree(document_root);
        document_root = nullptr;
    }
    DocumentArenaFree();
    IdIndexRelease();
    auto_id_counter = 0;
    // run()'s argument texts die with the call
    document_source = {};
}
