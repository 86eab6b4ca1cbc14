#pragma once

// Character segmentation lives in the core module, where the article model counts characters
// too; recognised text keeps reaching it under this name.
#include "VornCore/Text/GraphemeClusters.hpp"
