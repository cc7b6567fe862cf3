// Qt on Linux reports a list's current entry as its accessible name and leaves what the
// list is to a label that names it (the LABELLED_BY relation). A form's lists stand in a
// grid under column headings, with no label of their own: each gets an unseen one.
#pragma once

class QWidget;

namespace kelvo {

// Gives every list of form that has an accessible name ("Channel 0 Gain") a hidden
// label of that text whose buddy it is, so that a screen reader hears the list as its
// row and column with its entry as the value.
void LabelListsForScreenReaders(QWidget& form);

// Whether widget is one of those unseen labels, which take no place on the form.
bool IsScreenReaderLabel(const QWidget& widget);

}  // namespace kelvo
