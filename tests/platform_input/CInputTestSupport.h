/*
 * Gives the input tests their shared includes, a frame length of 1/30 s and CAssetSceneTest under
 * a name of their own.
 */
#pragma once

#include "support/CAssetSceneTest.h"

#include "base/CAutoreleasePool.h"
#include "base/CClock.h"
#include "files/CFileUtils.h"
#include "files/CTextureCache.h"
#include "scene/CDirector.h"
#include "scene/CScene.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

constexpr float kInputFrame = 1.0f / 30;

using CInputTest = CAssetSceneTest;
