import QtQuick
import Velmotin.Core
import Velmotin.Shell

Item {}
