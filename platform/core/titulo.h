// The window's title: the one thing the program shows outside its 640 x 480 picture.
#pragma once

void pon_titulo(const char* texto);
