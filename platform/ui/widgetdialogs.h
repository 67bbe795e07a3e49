#pragma once
// The production dialog provider: real Qt dialogs with the system's icons,
// buttons, texts and titles.

namespace plat::ui {

// Installs the widget provider for the life of the process.
void installWidgetDialogs();

} // namespace plat::ui
