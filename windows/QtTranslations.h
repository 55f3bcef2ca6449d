#pragma once

class QCoreApplication;

// Qt's own words (the file dialog, a field's context menu, the message boxes' buttons) in
// the user's language, from the translations Qt ships for its own texts, as every Qt
// program shows them. The program's own texts are its own and stay as they are.
void InstallQtTranslations(QCoreApplication& application);
