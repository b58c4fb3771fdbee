// Precompiled header of the model's test programs: the program's own and GoogleTest.
#pragma once
#include "../../src/pch.h"

#include <gtest/gtest.h>
#include <QBuffer>
#include <QTemporaryDir>
