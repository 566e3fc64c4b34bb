/*
 * Stores a level and writes it as digits into the text node, adding a text part if needed.
 */
#include "board/Tower.h"

#include <string>

#include "platform/Node.h"

namespace bv {

void Tower::SetLevel(int value) {
    level = value;
    if (!levelText) return;
    if (!levelText->text) levelText->text = TextPart{};
    levelText->text->term.clear();
    levelText->text->text = std::to_string(value);
    levelText->Touch();
}

}  // namespace bv
