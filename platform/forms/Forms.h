#pragma once

#include <QList>

class Form;

// The platform's list of loaded windows, in the order they were loaded. Form keeps it: a window
// joins when it is loaded and leaves when it is unloaded or destroyed.
class Forms
{
public:
    static int Count();
    // Loaded window i (0 = the first loaded); nullptr when out of range.
    static Form *item(int index);
    static QList<Form *> all();

private:
    friend class Form;
    static void add(Form *form);
    static void remove(Form *form);
};
