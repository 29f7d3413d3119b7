#pragma once

#include <PageDispatch.h>
#include <PropertyPage.h>

class QLabel;

// The About property page: a picture and three texts, no code.
class AboutPage final : public ole::PropertyPage
{
public:
    static AboutPage *create() { return new AboutPage(); }

    QLabel *Picture1;
    QLabel *Label2;
    QLabel *Label3;
    QLabel *Label1;

private:
    AboutPage();
    IDispatch *defaultInterface(REFIID riid) override;

    // _About has no members of its own.
    ole::PageDispatch<> m_automation;
};
