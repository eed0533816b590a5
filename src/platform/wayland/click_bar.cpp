// ClickBar is whole in its header; this unit checks that the header stands alone.
#include "platform/wayland/click_bar.h"
