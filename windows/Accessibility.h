#pragma once

// Describes our own controls to screen readers where Qt's defaults describe them wrongly or
// not at all: a panel is a group named by its heading (not a frame, which screen readers
// take for an inactive window and then ignore), a menu label can be pressed, and a spin
// field is a spin button with its integer value. Call it once, as soon as the application
// object exists and before any window is built.
void InstallAccessibility();
