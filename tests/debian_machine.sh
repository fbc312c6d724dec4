#!/usr/bin/env bash
# Makes a bootable Debian 12 machine with the project installed, for the
# tests that boot a real kernel under qemu (tests/qemu_machine.sh):
#
#   debian_machine.sh BUILD_DIR DIR
#
# leaves in DIR (a folder of the caller's own):
#   disk.img    an ext4 file system of the whole root, made without mounting
#               anything (mkfs.ext4 -d), the guest's /dev/vda
#   vmlinuz     Debian's kernel (linux-image-amd64) and its initrd, to boot
#   initrd.img  with qemu's -kernel and -initrd
#   version     the kernel's version
#
# The root is made once by debian_root.sh (cached with the other roots, under
# the name "machine"): minbase with the kernel, systemd, udev and D-Bus (for
# logind, which turns the power key into a poweroff).  Each call unpacks it
# into DIR/root, without the kernel modules and documents a virtual machine
# does not use, installs BUILD_DIR into it as the README tells
# (cmake --install with DESTDIR, prefix /usr/local), enables the recorder's
# timer and shutdown unit, and adds what the tests need of the machine:
#   - a persistent journal and one machine id for every boot;
#   - the pstore's RAM backend (ramoops, in reserved memory that
#     qemu_machine.sh names on the kernel's command line), loaded before
#     systemd-pstore looks for dumps, so that a panic's dump is archived in
#     /var/lib/systemd/pstore at the next boot;
#   - the command service of qemu_machine.sh (qemu_agent.sh), started at boot.
# DIR/root is removed once the disk is made.
#
# Exit status 77 when mmdebstrap, mkfs.ext4, chroot or systemctl is missing
# (see skip.sh).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/skip.sh
. "$here/skip.sh"

[ $# = 2 ] || {
	echo "usage: debian_machine.sh BUILD_DIR DIR" >&2
	exit 2
}
build_dir=$1 dir=$2
command -v mkfs.ext4 >/dev/null || skip_test "mkfs.ext4 is not installed (e2fsprogs)"
for tool in chroot systemctl; do
	command -v "$tool" >/dev/null || skip_test "$tool is not installed"
done

status=0
tarball=$(bash "$here/debian_root.sh" machine linux-image-amd64 systemd systemd-sysv udev dbus \
	libsystemd0 libsqlite3-0) || status=$?
[ "$status" = 77 ] && skip_test "$tarball"
[ "$status" = 0 ] || {
	echo "debian_machine.sh: no Debian root: $tarball" >&2
	exit 1
}

root=$dir/root
rm -rf "$root"
mkdir -p "$root"
# Left out: the drivers of hardware the machine does not have (it has a
# virtio disk, serial ports and ACPI, and no network), sound and network
# protocols, and the documents.
excluded=()
for path in sound net drivers/net drivers/gpu drivers/media drivers/scsi drivers/usb drivers/infiniband \
	drivers/iio drivers/staging drivers/hwmon drivers/hid drivers/md drivers/comedi drivers/mtd \
	drivers/target drivers/isdn drivers/bluetooth drivers/mmc drivers/video; do
	excluded+=(--exclude="./usr/lib/modules/*/kernel/$path")
done
for path in doc man info locale; do
	excluded+=(--exclude="./usr/share/$path/*")
done
tar -xf "$tarball" -C "$root" "${excluded[@]}"

kernels=("$root"/boot/vmlinuz-*)
if [ "${#kernels[@]}" != 1 ] || [ ! -f "${kernels[0]}" ]; then
	echo "debian_machine.sh: the root has no one kernel: ${kernels[*]}" >&2
	exit 1
fi
version=${kernels[0]#"$root/boot/vmlinuz-"}
[ -f "$root/boot/initrd.img-$version" ] || {
	echo "debian_machine.sh: the root has no initrd for $version" >&2
	exit 1
}
# The list of modules, without those left out (the root's own depmod).
chroot "$root" depmod "$version"

if ! DESTDIR=$root cmake --install "$build_dir" --prefix /usr/local >"$dir/install.log" 2>&1; then
	echo "debian_machine.sh: cmake --install failed:" >&2
	cat "$dir/install.log" >&2
	exit 1
fi
systemctl --quiet --root="$root" enable corvane-record.timer corvane-record-shutdown.service

od -An -N16 -tx1 /dev/urandom | tr -d ' \n' >"$root/etc/machine-id"
echo >>"$root/etc/machine-id"
mkdir -p "$root/var/log/journal"
echo vellipo-machine >"$root/etc/hostname"
printf '%s\n' '/dev/vda / ext4 rw 0 1' >"$root/etc/fstab"

echo ramoops >"$root/etc/modules-load.d/ramoops.conf"
mkdir -p "$root/etc/systemd/system/systemd-pstore.service.d"
printf '%s\n' '# The dumps of ramoops are there once it is loaded.' '[Unit]' \
	'After=systemd-modules-load.service' >"$root/etc/systemd/system/systemd-pstore.service.d/ramoops.conf"

install -D -m 0755 "$here/qemu_agent.sh" "$root/usr/local/libexec/vellipo-agent"
cat >"$root/etc/systemd/system/vellipo-agent.service" <<'EOF'
# The command service of the test machine (tests/qemu_agent.sh).
[Unit]
Description=Commands of the test host
DefaultDependencies=no
After=systemd-udevd.service local-fs.target

[Service]
ExecStart=/usr/local/libexec/vellipo-agent

[Install]
WantedBy=multi-user.target
EOF
systemctl --quiet --root="$root" enable vellipo-agent.service

cp "${kernels[0]}" "$dir/vmlinuz"
cp "$root/boot/initrd.img-$version" "$dir/initrd.img"
echo "$version" >"$dir/version"
rm -f "$dir/disk.img"
if ! mkfs.ext4 -q -F -L root -d "$root" "$dir/disk.img" 2G >"$dir/mkfs.log" 2>&1; then
	echo "debian_machine.sh: mkfs.ext4 failed:" >&2
	cat "$dir/mkfs.log" >&2
	exit 1
fi
rm -rf "$root" "$dir/install.log" "$dir/mkfs.log"
