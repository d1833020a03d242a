#pragma once
// OpenGL 3.3 core entry points. Desktop Linux's libOpenGL exports the whole core API,
// so no loader is needed; the window's SDL context makes them work.

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
