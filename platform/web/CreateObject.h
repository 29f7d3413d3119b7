#pragma once

#include "SeparateBrowser.h"

#include <QString>

#include <memory>

// Creates an automation object by its programmatic name ("InternetExplorer.Application").
// Names are compared without regard to case; an unknown one throws rt::RuntimeError(429).
std::unique_ptr<SeparateBrowser> CreateObject(const QString &name);
