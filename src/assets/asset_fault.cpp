/**********************************************************************************************
*
*   asset_fault - why the last file check refused a file, for the loader's one warning line
*
*   NOTES:
*     One note at a time: a static text, never copied or freed.
*
**********************************************************************************************/
#include "assets/asset_fault.h"

#include "raylib.h"  // TraceLog, LOG_WARNING

//----------------------------------------------------------------------------------
// Globals
//----------------------------------------------------------------------------------
static const char *noted_fault = nullptr;  // the last check's fault since the loader cleared it

//----------------------------------------------------------------------------------
// Functions
//----------------------------------------------------------------------------------
// Notes why a check refuses a file
void NoteAssetFault(const char *fault)
{
    noted_fault = fault;
}

// Notes why a check refuses a file; false, for the check to return
bool RefuseAsset(const char *fault)
{
    noted_fault = fault;
    return false;
}

// Forgets any note
void ClearAssetFault()
{
    noted_fault = nullptr;
}

// True when a check noted a fault since the note was last cleared or taken
bool AssetFaultNoted()
{
    return noted_fault != nullptr;
}

// Writes the loader's one warning for a refused file and forgets the note
void WarnAssetRefused(const char *module, const char *path, const char *outcome)
{
    const char *fault = (noted_fault != nullptr)? noted_fault : "Failed its file check";
    noted_fault = nullptr;
    TraceLog(LOG_WARNING, "%s: [%s] %s -> %s", module, path, fault, outcome);
}
