#pragma once
// The order of the program's windows on a display that stacks them. An X
// server without backing store (a kiosk panel's) asks a window to paint
// afresh whatever another window covered, even for a moment, and the input
// gate rightly drops a touch made before such a paint: so windows are put in
// their order without ever putting one, even for a moment, over a window that
// ends above it. A restacking that leaves the picture as it was shows nothing
// afresh.

#include <vector>

class QWidget;

namespace plat {

class WindowStack {
public:
    // Puts the windows in front of the program's others, in this order, the
    // first on top. Each is only ever put right under the one before it.
    static void bringToFront(const std::vector<QWidget*>& topFirst);
};

} // namespace plat
