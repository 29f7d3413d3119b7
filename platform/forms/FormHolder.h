#pragma once

#include <QPointer>
#include <functional>

// A global or member reference to a form, as the forms runtime kept one per designed window:
// the first touch creates the window and loads it (its load handler runs), later touches reach
// the same window, and a touch after the window was unloaded creates a fresh one. release()
// drops the reference without unloading: the window stays in Forms.
//
//     FormHolder<splash> splashForm;   splashForm->Show();   splashForm.release();
template <typename T> class FormHolder
{
public:
    using Factory = std::function<T *()>;

    FormHolder()
        : m_factory([] { return new T(); })
    {
    }
    explicit FormHolder(Factory factory)
        : m_factory(std::move(factory))
    {
    }
    FormHolder(const FormHolder &) = delete;
    FormHolder &operator=(const FormHolder &) = delete;

    T *get()
    {
        if (!isHeld()) {
            T *form = m_factory();
            // Held before its load handler runs, so that handler can reach itself by name.
            m_form = form;
            form->Load();
        }
        return m_form.data();
    }
    T *operator->() { return get(); }
    T &operator*() { return *get(); }

    // The held window without creating one; nullptr when none is held.
    T *peek() const { return isHeld() ? m_form.data() : nullptr; }
    bool isHeld() const { return m_form && m_form->isLoaded(); }
    void release() { m_form.clear(); }
    void setFactory(Factory factory) { m_factory = std::move(factory); }

private:
    QPointer<T> m_form;
    Factory m_factory;
};
