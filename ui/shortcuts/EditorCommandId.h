#pragma once

/** The command ids that the key listener hands to the editor's
    handleCommandMessage. 0xACE7 to 0xACE9 are taken by other senders. */
enum EditorCommandId : int
{
    infoPanelCommand        = 0xACE1, // I
    slotSwitchCommand       = 0xACE2, // A
    bypassCommand           = 0xACE3, // B
    copySlotCommand         = 0xACE4, // C
    nextCompressorCommand   = 0xACE5, // M
    dualMonoCommand         = 0xACE6, // D
    presetBrowserCommand    = 0xACEA, // P
    nextPresetCommand       = 0xACEB, // Shift + right arrow
    previousPresetCommand   = 0xACEC, // Shift + left arrow
    debugPanelCommand       = 0xACED  // G
};
