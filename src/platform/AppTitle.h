#pragma once

namespace platform {

// The application's title: the caption of the error report and of the start-up question.
inline constexpr const char* kApplicationTitle = "星帆mp3播放器";

}  // namespace platform
