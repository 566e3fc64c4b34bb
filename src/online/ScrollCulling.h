#pragma once

#include <cstddef>

#include "platform/Component.h"

namespace bv {

class Node;

// Sits on a scroll view's viewport and hides the rows of its content that lie wholly outside the
// viewport, so a long list draws and hit-tests only what shows. The content must carry its own size
// along the axis: hidden rows would otherwise shorten it.
class ScrollCulling : public Component {
  public:
    // Starts culling the children of `content` (the viewport's moving child).
    void Init(Node& content);
    // Shows every row again and culls no more (until the next Init).
    void Stop();
    bool Culling() const { return content_ != nullptr; }
    // Rows shown after the last pass.
    std::size_t ShownRows() const { return shown_; }

  private:
    void LateUpdate() override;
    void Pass();
    Node* content_ = nullptr;
    std::size_t shown_ = 0;
};

}  // namespace bv
