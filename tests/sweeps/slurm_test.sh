#!/bin/bash
# SPDX-License-Identifier: MIT
# The README's Slurm job array on a one-node Slurm of the test's own: munged,
# slurmctld and slurmd started here on 127.0.0.1 with their state in a
# temporary folder, ended by their process ids. Every task's files against a
# local run, byte for byte, also for a task stopped by SIGTERM and requeued.
# Usage: slurm_test.sh KORVELAN_RUN SAMPLES_FOLDER README. Needs root; 77: skipped.
set -euo pipefail
runner=$1 samples=$2 readme=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/readme_block.sh"

skip() {
    echo "skipped: $*" >&2
    exit 77
}
[ "$(id -u)" = 0 ] || skip "the daemons need root"
for tool in munged munge slurmctld slurmd sbatch squeue scancel scontrol sinfo setpriv; do
    command -v "$tool" > /dev/null || skip "$tool is missing (Debian: slurm-wlm, munge)"
done
id munge > /dev/null 2>&1 || skip "no user munge"

script=$(readme_block "$readme" '#SBATCH --requeue')
[ -n "$script" ] || { echo "README: the Slurm script was not found" >&2; exit 1; }

folder=$(mktemp -d)
chmod 711 "$folder"
pids=()
# Jobs first, while the daemons can still end them; then each daemon by its id.
cleanup() {
    if [ -n "${SLURM_CONF:-}" ] && [ "${#pids[@]}" -ge 2 ]; then
        scancel --quiet --full --user=root 2> /dev/null || true
        for _ in $(seq 300); do
            [ -z "$(squeue --noheader 2> /dev/null)" ] && break
            sleep 0.1
        done
    fi
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill "${pids[i]}" 2> /dev/null || true
        wait "${pids[i]}" 2> /dev/null || true
    done
    rm -rf "$folder"
}
trap cleanup EXIT

# wait_for WHAT COMMAND...: polls until COMMAND succeeds; gives up after a
# generous while, since a loaded machine can be slow, but never hangs.
wait_for() {
    local what=$1
    shift
    for _ in $(seq 1200); do
        "$@" > /dev/null 2>&1 && return 0
        sleep 0.1
    done
    echo "gave up waiting for $what" >&2
    for log in "$folder"/*.log; do echo "== $log"; tail -n 20 "$log"; done >&2
    exit 1
}

# munge: its own key and socket, run as user munge.
mkdir "$folder/munge"
chown munge:munge "$folder/munge"
chmod 711 "$folder/munge"
setpriv --reuid=munge --regid=munge --clear-groups \
    dd if=/dev/urandom of="$folder/munge/munge.key" bs=1024 count=1 status=none
chmod 400 "$folder/munge/munge.key"
socket=$folder/munge/munge.socket
setpriv --reuid=munge --regid=munge --clear-groups \
    munged --foreground --key-file="$folder/munge/munge.key" --socket="$socket" \
    --pid-file="$folder/munge/munged.pid" --seed-file="$folder/munge/munged.seed" \
    --log-file="$folder/munge/munged.log" > "$folder/munged.log" 2>&1 &
pids+=($!)
wait_for munged munge --socket="$socket" --no-input

# Two free ports on the loopback.
read -r ctld_port slurmd_port < <(/usr/bin/python3 -c '
import socket
s = [socket.socket() for _ in range(2)]
for x in s:
    x.bind(("127.0.0.1", 0))
print(*[x.getsockname()[1] for x in s])')
node=$(hostname -s)
mkdir "$folder/state" "$folder/spool"
cat > "$folder/slurm.conf" << CONF
ClusterName=korvelantest
SlurmctldHost=$node(127.0.0.1)
SlurmctldPort=$ctld_port
SlurmdPort=$slurmd_port
CommunicationParameters=NoInAddrAny
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
AuthInfo=socket=$socket
CredType=cred/munge
StateSaveLocation=$folder/state
SlurmdSpoolDir=$folder/spool
SlurmctldPidFile=$folder/slurmctld.pid
SlurmdPidFile=$folder/slurmd.pid
SlurmctldLogFile=$folder/slurmctld.log
SlurmdLogFile=$folder/slurmd.log
ProctrackType=proctrack/pgid
TaskPlugin=task/none
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
AccountingStorageType=accounting_storage/none
JobAcctGatherType=jobacct_gather/none
JobCompType=jobcomp/none
MpiDefault=none
ReturnToService=2
NodeName=$node NodeAddr=127.0.0.1 CPUs=$(nproc) State=UNKNOWN
PartitionName=sweeps Nodes=$node Default=YES MaxTime=INFINITE State=UP
CONF
export SLURM_CONF=$folder/slurm.conf
slurmctld -D -f "$SLURM_CONF" > "$folder/slurmctld.out" 2>&1 &
pids+=($!)
slurmd -D -f "$SLURM_CONF" > "$folder/slurmd.out" 2>&1 &
pids+=($!)
node_idle() { [ "$(sinfo --noheader --format=%T)" = idle ]; }
wait_for "the node to be idle" node_idle

# The sweep folder as the README lays it out, with the samples as its worlds.
sweep=$folder/sweep
mkdir -p "$sweep/worlds" "$sweep/results" "$sweep/checkpoints" "$sweep/logs" "$sweep/local"
cp "$samples"/*.gwo "$sweep/worlds/"
printf '%s' "$script" > "$sweep/sweep.sh"
export PATH="$(cd "$(dirname "$runner")" && pwd):$PATH"
cd "$sweep"
worlds=(worlds/*.gwo)
last=$((${#worlds[@]} - 1))

# The local runs, the same command without the checkpoint.
for world in "${worlds[@]}"; do
    name=$(basename "$world" .gwo)
    korvelan-run --threads 1 --steps 100000 --law PES --every 100 \
        --diagnostics "local/$name.csv" "$world" "local/$name-end.gwo"
done

sbatch --parsable --wait --array="0-$last" sweep.sh > submitted 2> sbatch.err &
sbatch_pid=$!
wait_for "the job's number" test -s submitted
job=$(head -n 1 submitted)

# The ring's task, stopped by SIGTERM once it has made its first checkpoint
# after pass 0, as the time limit's warning would stop it.
ring_index=-1
for i in "${!worlds[@]}"; do [ "${worlds[i]}" = worlds/ring.gwo ] && ring_index=$i; done
task="${job}_$ring_index"
past_first_checkpoint() { grep -q '"pass": [1-9]' checkpoints/ring.gwo.json; }
wait_for "the ring's first checkpoint" past_first_checkpoint
scancel --signal=TERM "$task"
# The script requeues the task; Slurm holds a requeued task back a while,
# which the test need not wait out.
requeued() { scontrol show job "$task" | grep -q 'Restarts=1'; }
wait_for "the task to be requeued" requeued
pending() { scontrol show job "$task" | grep -q 'JobState=PENDING'; }
wait_for "the requeued task to be pending" pending
scontrol update JobId="$task" StartTime=now

wait "$sbatch_pid" || { cat sbatch.err logs/* >&2; exit 1; }
for world in "${worlds[@]}"; do
    name=$(basename "$world" .gwo)
    cmp "results/$name.csv" "local/$name.csv"
    cmp "results/$name-end.gwo" "local/$name-end.gwo"
done
scontrol show job "$task" | grep -q 'Restarts=1'
echo "ok: ${#worlds[@]} tasks, one requeued, the same bytes as local runs"
