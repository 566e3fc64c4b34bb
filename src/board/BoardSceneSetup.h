#pragma once

namespace bv {

class GameManager;
class Node;

// Puts the board into a game scene: the canvas manager on the layout's "Board" node (it builds the
// area's fire positions), then the card, position and tower managers in the order the session
// initialises them, hooked into the session.
void SetUpBoard(Node& scene, Node& managers, GameManager& game);

}  // namespace bv
