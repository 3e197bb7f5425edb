/*
 * Gives the input tests a single include for the platform, Cairo and GoogleTest headers, a frame
 * constant and CInputTest as their fixture name.
 */
#pragma once

#include "support/CAssetSceneTest.h"

#include "platform/base/CAutoreleasePool.h"
#include "platform/base/CClock.h"
#include "platform/files/CFileUtils.h"
#include "platform/files/CTextureCache.h"
#include "platform/scene/CDirector.h"
#include "platform/scene/CScene.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

constexpr float kInputFrame = 1.0f / 30;

using CInputTest = CAssetSceneTest;
