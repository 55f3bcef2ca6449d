#pragma once

class QFileDialog;

// Makes a file dialog, before it runs, modal to the program's windows and within the screen
// on every desktop the program meets.
void PlaceFileDialog(QFileDialog& dialog);
