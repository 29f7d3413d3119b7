#pragma once

#include <functional>

class MDIForm1;

// The steps of the main window's load sequence that other parts of the program supply. The
// order they run in is fixed in MDIForm1::MDIForm_Load; this only says what each one does.
// A step nobody has set does nothing. Code that supplies a step sets it before the main window
// loads (app/main.cpp, or the supplying part's own start-up registration):
//
//     LoadSteps::set(LoadStep::AddItems, [](MDIForm1 &m) { m.additems(); });
enum class LoadStep {
    ReadCaptions,    // read the six category captions
    AddToolbarItems, // add the eight items of the category toolbar, in table order
    AddItems,        // additems: fill the three site directories
    LoadExtras,      // open the ticked additional pages
    LoadSites,       // open the ticked category start pages
};

class LoadSteps
{
public:
    using Step = std::function<void(MDIForm1 &)>;
    static void set(LoadStep step, Step action);
    static bool isSet(LoadStep step);
    // Runs the step; its failure (an exception) reaches the caller.
    static void run(LoadStep step, MDIForm1 &form);
    static void clearForTesting();
};
