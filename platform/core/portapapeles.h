// The clipboard as the program sees it: text shared with the desktop's other programs (the
// window's, the page's), or the machine's own where the backend has none.
#pragma once

#include <string>

std::string lee_portapapeles(); // empty when it holds no text
void pon_portapapeles(const std::string& texto);
