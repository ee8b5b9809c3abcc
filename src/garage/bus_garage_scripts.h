#pragma once

// The bus garage's controllers that a scene file may name.
namespace garage {
void RegisterBusGarageScripts();
}
