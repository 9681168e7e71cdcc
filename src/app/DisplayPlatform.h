#pragma once

// A program started on a server without a display draws offscreen: PDF output still needs the GUI
// classes (fonts, painting).
void ChooseDisplayPlatform();
