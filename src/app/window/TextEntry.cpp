#include "app/window/TextEntry.h"

#include "platform/Node.h"

namespace bv {

namespace {

// Later siblings and higher z are drawn over earlier ones; the last field found in drawing order
// is the one on top.
void FindField(Node& node, Node*& found, float& bestZ, float z) {
    if (!node.ActiveSelf() || node.IsDestroyed()) return;
    float here = z + node.z;
    if (node.inputField && here >= bestZ) {
        found = &node;
        bestZ = here;
    }
    for (auto& child : node.Children()) FindField(*child, found, bestZ, here);
}

void Changed(Node& field) {
    field.Touch();
    if (field.inputField->onChanged) field.inputField->onChanged(field.inputField->value);
}

}  // namespace

Node* FocusedInputField(Node& root) {
    Node* found = nullptr;
    float bestZ = -1e30f;
    FindField(root, found, bestZ, 0);
    return found;
}

void TypeIntoField(Node& field, const std::string& utf8) {
    if (!field.inputField || utf8.empty()) return;
    field.inputField->value += utf8;
    Changed(field);
}

std::string DropLastCharacter(const std::string& utf8) {
    std::size_t end = utf8.size();
    if (end == 0) return utf8;
    --end;
    // Step back over continuation bytes (10xxxxxx) to the sequence's first byte.
    while (end > 0 && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) --end;
    return utf8.substr(0, end);
}

void BackspaceInField(Node& field) {
    if (!field.inputField || field.inputField->value.empty()) return;
    field.inputField->value = DropLastCharacter(field.inputField->value);
    Changed(field);
}

}  // namespace bv
