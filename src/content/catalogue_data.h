#pragma once

#include <memory>
#include <optional>

#include "content/data_file.h"

#include "gamestate/catalogue.h"

// The game's catalogue as content/ holds it: levels.json (each set's levels in play order,
// and the free mode), garage.json and the race menu's files, read whole and checked. A bad
// value throws content::DataError naming the file and the field.
namespace content {

gamestate::Catalogue ReadCatalogue();
// Reads the catalogue and makes it the one the game runs on.
void LoadCatalogue();
// The same, but data that does not read leaves an empty catalogue: the splash names the
// problem when it checks the data again.
void LoadCatalogueIfGood();
// What the last LoadCatalogueIfGood found wrong, if anything: a scene that needs the catalogue
// shows it instead of building on an empty one.
const std::optional<DataError>& CatalogueProblem();

}  // namespace content
