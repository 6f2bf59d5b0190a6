#pragma once
// What the window keeps from one run to the next: the work list (as a
// project file in the user's state folder, so names that the code set cannot
// decode are kept too) and the texts of the merge panel's edits (in the
// settings store). Saved when the window closes, however it closes; put back
// at start-up.
#include <QString>

class CZUDezevorDlg;

// The work list of the last session: worklist.ini in StateFolder().
QString SessionWorkListPath();

void SaveSession(CZUDezevorDlg& dialog);
// Does nothing where no session was saved.
void RestoreSession(CZUDezevorDlg& dialog);
