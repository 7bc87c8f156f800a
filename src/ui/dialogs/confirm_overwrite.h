// The question asked before a file is replaced.
#pragma once

#include <QString>

// The question's text: the file name, then two carriage returns before the question.
QString ConfirmOverwriteText(const QString& FileName);

// True when FileName does not exist (nothing is asked) or the user answers Yes.
// No, Esc and the close box all keep the file.
bool ConfirmOverwrite(const QString& FileName);
