#pragma once

// The controllers of the stunt menus (main menu, mode and set choosers, level grids) that a
// scene file may name, and the platform views they open.
namespace frontend {
void RegisterStuntMenuScripts();
}
