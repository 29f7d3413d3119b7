#pragma once

// Sets the variables a test program was built with ("NAME=value" lines), before anything runs.
void applyTestEnvironment();
