#pragma once
// The program's own icon, a blue glass ball with a loudspeaker and a cable, in
// every size drawn for it, so each place picks the sharpest one.
#include <QIcon>

QIcon programIcon();
