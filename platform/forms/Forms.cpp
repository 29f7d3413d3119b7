/*
 * Keeps one process-wide list of form pointers in load order; adding twice or removing an absent
 * form changes nothing.
 */
#include "Forms.h"

namespace {
QList<Form *> &loadedForms()
{
    static QList<Form *> forms;
    return forms;
}
} // namespace

int Forms::Count()
{
    return int(loadedForms().size());
}

Form *Forms::item(int index)
{
    const auto &forms = loadedForms();
    return index >= 0 && index < forms.size() ? forms.at(index) : nullptr;
}

QList<Form *> Forms::all()
{
    // Returned by value, so unloading forms does not disturb a caller's loop.
    return loadedForms();
}

void Forms::add(Form *form)
{
    if (!loadedForms().contains(form))
        loadedForms().append(form);
}

void Forms::remove(Form *form)
{
    loadedForms().removeOne(form);
}
