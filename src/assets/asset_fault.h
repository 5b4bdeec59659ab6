/**********************************************************************************************
*
*   asset_fault - why the last file check refused a file, for the loader's one warning line
*
*   NOTES:
*     A check that refuses a file notes the fault it found, in a few words ("DDS levels run
*     past the end of the file"); the loader that asked takes the note and writes one WARNING
*     line in raylib's log, in raylib's style:
*       "IMAGE: [path] DDS levels run past the end of the file -> Loaded as a missing image"
*     Checks nest (a bitmap font's page goes through the image check): the last note before
*     the loader takes it is the one logged, so an outer check may name the fault in its own
*     terms. A check never logs by itself, so each load writes at most one line.
*     Used only on the thread that runs run() and the Python callbacks, like the caches.
*
**********************************************************************************************/
#pragma once

//----------------------------------------------------------------------------------
// Functions
//----------------------------------------------------------------------------------
// Notes why a check refuses a file; `fault` is a static text, capitalized, without a full stop
void NoteAssetFault(const char *fault);

// Notes why a check refuses a file, as NoteAssetFault does, and gives false for the check to return
bool RefuseAsset(const char *fault);

// Forgets any note, before a loader asks its checks
void ClearAssetFault();

// True when a check noted a fault since the note was last cleared or taken
bool AssetFaultNoted();

// Writes the loader's one warning for a refused file, "MODULE: [path] fault -> outcome", with
// the last noted fault ("Failed its file check" when no check noted one), and forgets the note
void WarnAssetRefused(const char *module, const char *path, const char *outcome);
