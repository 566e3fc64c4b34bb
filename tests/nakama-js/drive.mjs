// Drives the game server's official JavaScript client through the calls the game makes, against the
// double the test started: node drive.mjs PORT SERVER_KEY DEVICE_ID
// Prints one line per call and exits non-zero at the first call that fails or parses wrongly.
import { Client } from "@heroiclabs/nakama-js";

const [port, serverKey, deviceId] = process.argv.slice(2);
const client = new Client(serverKey, "127.0.0.1", port, false, 5000, false);

function check(what, ok, detail) {
  if (!ok) {
    console.error(`FAIL ${what}: ${detail}`);
    process.exit(1);
  }
  console.log(`ok ${what}`);
}

try {
  const session = await client.authenticateDevice(deviceId, true);
  check("authenticate", typeof session.token === "string" && session.user_id.length === 36, JSON.stringify(session));

  // The client's own face has no deletion of a record; its generated gateway API has.
  await client.apiClient.deleteLeaderboardRecord(session.token, "GPArea1");
  check("delete", true, "");

  const metadata = {
    TowersPower: 1520, PlayerUsername: "Guest", LevelNumber: "87", GemAmount: "40", CoinAmount: "1200",
    EnergyAmount: "96",
  };
  const written = await client.writeLeaderboardRecord(session, "GPArea3", { score: 2390, subscore: 87, metadata });
  check("write", written.score === 2390 && written.subscore === 87 && written.metadata.TowersPower === 1520,
        JSON.stringify(written));

  const list = await client.listLeaderboardRecords(session, "GPArea3", undefined, 50);
  check("list", list.records.length >= 1 && list.records.some((r) => r.owner_id === session.user_id),
        JSON.stringify(list));

  const mine = await client.listLeaderboardRecords(session, "GPArea3", [session.user_id], 1);
  check("list own", mine.owner_records.length === 1 && mine.owner_records[0].owner_id === session.user_id,
        JSON.stringify(mine));

  const users = await client.getUsers(session, [session.user_id]);
  check("users", users.users.length === 1 && users.users[0].id === session.user_id, JSON.stringify(users));

  const account = await client.getAccount(session);
  check("account", account.user.id === session.user_id && account.devices[0].id === deviceId,
        JSON.stringify(account));
} catch (e) {
  const detail = e instanceof Response ? `HTTP ${e.status} ${await e.text()}` : String(e && e.stack || e);
  check("call", false, detail);
}
