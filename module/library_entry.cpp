// libvarnelox.so: the exports live in the logic, the platform layer in
// platform/posix; this file only gives the shared library its own object.
