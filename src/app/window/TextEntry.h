#pragma once

#include <string>

namespace bv {

class Node;

// The input field typed text goes to: the topmost one showing (a popup holds at most one).
Node* FocusedInputField(Node& root);
// Adds typed text to the field's value and tells the field.
void TypeIntoField(Node& field, const std::string& utf8);
// Removes the value's last character (a whole UTF-8 sequence, so Persian letters go at once).
void BackspaceInField(Node& field);
// The string without its last UTF-8 character.
std::string DropLastCharacter(const std::string& utf8);

}  // namespace bv
