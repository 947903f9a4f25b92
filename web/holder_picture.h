// A frame holder's picture in the page: the frame picture itself, expanded when it is shown.
#pragma once

#include <utility>

#include "controller/window_port.h"
#include "frames/frame_picture.h"

namespace valvetrain {

class HolderPicture {
 public:
  explicit HolderPicture(FramePicture picture) : picture_(std::move(picture)) {}
  const FramePicture& picture() const { return picture_; }

 private:
  FramePicture picture_;
};

}  // namespace valvetrain
