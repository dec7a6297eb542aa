#!/usr/bin/env bash
# Platform calls live in the platform layer (app/core/platform/): no other file of the app includes
# a system header of Windows or POSIX or builds per operating system. Prints each offending line.
set -euo pipefail
app=$1
pattern='#[[:space:]]*include[[:space:]]*<(windows|winuser|winbase|shlobj|shellapi|dwmapi|objbase|combaseapi|unistd|pwd|dlfcn|fcntl|sys/[a-z_]+)\.h>|Q_OS_[A-Z]+|_WIN32'
if offending=$(grep -rEn --include='*.cpp' --include='*.h' "$pattern" "$app" | grep -v "^$app/core/platform/"); then
  echo "platform code outside app/core/platform/:" >&2
  echo "$offending" >&2
  exit 1
fi
echo "platform code stays in app/core/platform/"
