#pragma once

namespace lhc {

// Makes "上报至网站" of the keep/report screen open the web-site reporting screen. Called by the
// desktop program before its first window. Chromium's sandbox refuses to run as root: there the
// browser runs without it.
void installWebReport();

} // namespace lhc
