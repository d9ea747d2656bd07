// The property list moved to properties/; kept so that older includes build.
#pragma once

#include "properties/QTaPropertyList.h"
