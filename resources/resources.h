#pragma once
// The program's named resources: the dialogs "DIALOG_1" to "DIALOG_3", the icons
// "ICON_0" to "ICON_9" (SVG) and the help page of "tessaly.hlp". Plain data, looked up
// by name. The menu "COMMANDS" and the accelerator table "ACCELERATORS_1" come from the
// command table (app/command_table.h), whose rows also name what each command does.
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/dialog.h"

namespace tessaly {

const platform::Resources& AppResources();

// The pieces, for the lookup and for tests.
const platform::DialogTemplate& BlobDetailsTemplate();     // "DIALOG_1"
const platform::DialogTemplate& EdgeDetailsTemplate();     // "DIALOG_2"
const platform::DialogTemplate& DisplayOptionsTemplate();  // "DIALOG_3"
std::string IconSvg(const std::string& name);              // empty when unknown
const std::string& HelpPageHtml();
const std::string& WindowIconSvg();  // "ICON_0", also installed as the desktop icon

constexpr const char* kHelpFile = "tessaly.hlp";

}  // namespace tessaly
