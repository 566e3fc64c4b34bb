#pragma once

#include "platform/Component.h"

namespace bv {

class Node;

// A plain level holder with its text, for towers shown outside the board.
class Tower : public Component {
  public:
    Node* levelText = nullptr;
    int Level() const { return level; }
    void SetLevel(int value);
    int level = 0;
};

}  // namespace bv
