#pragma once

#include <memory>
#include <string>

namespace bv {

class FirebaseService;
class LoaderManager;
class MapManager;
class Node;
struct AppContext;

// The two scenes before the game: the loader ("Loader") and the area map ("_Map"), each built from
// its layout under the world's scene root with its manager, and its canvas handed to the popups.
// `root` is the layout already made into objects, or null to make it here. Null, with the reason,
// when the layout is missing or broken.
LoaderManager* BuildLoaderScene(AppContext& app, FirebaseService& firebase, std::unique_ptr<Node> root,
                                std::string* error);
MapManager* BuildMapScene(AppContext& app, std::unique_ptr<Node> root, std::string* error);

}  // namespace bv
