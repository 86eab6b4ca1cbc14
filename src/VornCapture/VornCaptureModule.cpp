#include "VornCapture/VornCaptureModule.hpp"
