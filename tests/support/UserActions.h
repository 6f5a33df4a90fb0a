#pragma once
// What a user does with the windows' controls, done through the real widgets.
class QComboBox;

// Drops the list down and clicks the given row, as a user chooses one. The list
// reports the choice even when the row is already selected.
void chooseRow(QComboBox* list, int row);
