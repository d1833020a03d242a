#pragma once
// The OpenGL entry points the renderer calls: the subset OpenGL ES 3.0 and OpenGL 3.3 core
// share, so one renderer runs on both. Android links its ES 3 library; desktop Linux's
// libOpenGL exports the whole API and dispatches to whichever context SDL made current
// (a 3.3 core one, or an ES 3.0 one with --gles), so no loader is needed.

#ifdef __ANDROID__
#include <GLES3/gl3.h>
#else
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
#endif
