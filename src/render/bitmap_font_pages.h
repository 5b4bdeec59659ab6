/**********************************************************************************************
*
*   bitmap_font_pages - the page images a bitmap font (.fnt, BMFont text format) names
*
*   raylib's LoadFont opens a .fnt's page images itself, by the names written inside the
*   file, so the path check the font cache makes of the .fnt cannot cover them: a FIFO
*   named as a page would block the loader for ever. This module reads the .fnt's header
*   as raylib's reader takes it and examines every page image raylib would open.
*
**********************************************************************************************/
#pragma once

//----------------------------------------------------------------------------------
// Functions
//----------------------------------------------------------------------------------
// True when the .fnt at `path` names a page image that raylib would open and that is not a
// regular file (a FIFO, a directory, a device); false when every such page is a regular or a
// missing file, and when the header is one raylib stops reading before it opens any page
bool BitmapFontNamesNonRegularPage(const char *path);
