package fpsgame.android;

import android.content.res.AssetManager;
import android.os.Bundle;
import android.system.ErrnoException;
import android.system.Os;
import android.util.Log;

import java.io.File;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;

import org.libsdl.app.SDLActivity;

/**
 * The activity that hosts the game. SDL's activity runs the native game (libmain.so) on a
 * thread of its own; the game calls the host methods below by name from that thread, with
 * zero to three String arguments, and reads no result. Answers go back through
 * {@link #sendMessage}, which the game registers on this class when it starts; it may be
 * called from any thread.
 *
 * <p>Every host method forwards to a publisher SDK call. They are stubs here, marked
 * "PUBLISHER SDK": a publisher replaces each stub's body with the calls of their ad and
 * service SDKs (see docs/ANDROID.md). Most SDKs must be called on the UI thread, hence
 * {@link #onUi}.
 */
public class GameActivity extends SDLActivity {
  private static final String TAG = "fpsgame";

  /** Registered by the game at load: queues (object, method, value) for its main thread. */
  public static native void sendMessage(String objectName, String methodName, String value);

  // ---- start-up: the game reads its content from files, so the APK's copy is unpacked ----

  @Override
  protected void onCreate(Bundle savedInstanceState) {
    try {
      unpackContent();
      // The game's font travels with its content (a phone has no system copy of it).
      Os.setenv("FPS_FONT", new File(contentDir(), "fonts/wqy-microhei.ttc").getPath(), true);
    } catch (IOException | ErrnoException e) {
      Log.e(TAG, "cannot unpack the game's content", e);
    }
    super.onCreate(savedInstanceState);
  }

  @Override
  protected String[] getLibraries() {
    return new String[] {"c++_shared", "SDL2", "main"};
  }

  @Override
  protected String[] getArguments() {
    return new String[] {
      "--content", contentDir().getPath(), "--data-dir", new File(getFilesDir(), "data").getPath()
    };
  }

  /** A folder per installation: an update brings its own content. */
  private File contentDir() {
    return new File(getFilesDir(), "content-" + installedAt());
  }

  private long installedAt() {
    try {
      return getPackageManager().getPackageInfo(getPackageName(), 0).lastUpdateTime;
    } catch (android.content.pm.PackageManager.NameNotFoundException e) {
      return 0;
    }
  }

  /** Copies assets/content to the installation's folder, once per installation. */
  private void unpackContent() throws IOException {
    File target = contentDir();
    File done = new File(target, ".unpacked");
    if (done.exists()) return;
    copyAssetTree(getAssets(), "content", target);
    if (!done.createNewFile()) throw new IOException("cannot mark " + target + " unpacked");
  }

  private static void copyAssetTree(AssetManager assets, String path, File target)
      throws IOException {
    String[] children = assets.list(path);
    if (children == null || children.length == 0) {
      File parent = target.getParentFile();
      if (parent != null && !parent.isDirectory() && !parent.mkdirs())
        throw new IOException("cannot make " + parent);
      try (InputStream in = assets.open(path);
          OutputStream out = new FileOutputStream(target)) {
        byte[] buffer = new byte[64 * 1024];
        for (int n; (n = in.read(buffer)) > 0; ) out.write(buffer, 0, n);
      }
      return;
    }
    if (!target.isDirectory() && !target.mkdirs()) throw new IOException("cannot make " + target);
    for (String child : children) copyAssetTree(assets, path + "/" + child, new File(target, child));
  }

  private void onUi(Runnable call) {
    runOnUiThread(call);
  }

  // ---- placements without arguments ----
  // PUBLISHER SDK: show the interstitial, banner or native ad of each placement.

  public void ShowADOnPlay() { placement("ShowADOnPlay"); }
  public void ShowADOnAnyWhere() { placement("ShowADOnAnyWhere"); }
  public void ShowADOnStart() { placement("ShowADOnStart"); }
  public void ShowADOnSetting() { placement("ShowADOnSetting"); }
  public void ShowADOnFinish() { placement("ShowADOnFinish"); }
  public void ShowADOnPause() { placement("ShowADOnPause"); }
  public void ShowADOnBack() { placement("ShowADOnBack"); }
  /** The exit request: the publisher's exit flow (a last ad, then finish()). */
  public void ShowADOnExit() { placement("ShowADOnExit"); }
  public void ShowOPPO() { placement("ShowOPPO"); }
  public void ShowVIVO() { placement("ShowVIVO"); }
  public void Show233() { placement("Show233"); }
  public void ShowSanXing() { placement("ShowSanXing"); }
  public void ShowTestNative() { placement("ShowTestNative"); }
  public void ShowTestChaPing() { placement("ShowTestChaPing"); }
  public void ShowTestTable() { placement("ShowTestTable"); }
  public void ShowOV() { placement("ShowOV"); }

  private void placement(String name) {
    onUi(() -> {
      // PUBLISHER SDK: replace with the SDK's call for placement `name`.
      Log.i(TAG, "host: " + name + " (publisher SDK stub)");
    });
  }

  // ---- rewarded video: answered only when the user watched it to the end ----

  public void ShowVideo(String objectName, String methodName, String value) {
    onUi(() -> {
      // PUBLISHER SDK: load and show a rewarded video; in its "reward earned" callback
      // (never on skip, close or failure) call:
      //   sendMessage(objectName, methodName, value);
      Log.i(TAG, "host: ShowVideo " + objectName + "." + methodName + " (publisher SDK stub: no reward)");
    });
  }

  // ---- service buttons: each asks whether its button shows; "-1" hides it ----

  public void SetZhuxiao(String objectName, String methodName, String value) {
    // PUBLISHER SDK: answer "-1" when the store needs no account cancellation button.
    serviceSetting("SetZhuxiao", objectName, methodName, value);
  }
  public void SetEmail(String objectName, String methodName, String value) {
    // PUBLISHER SDK: answer the support mailbox name to show, or "-1" to hide it.
    serviceSetting("SetEmail", objectName, methodName, value);
  }
  public void SetMoreGame(String objectName, String methodName, String value) {
    // PUBLISHER SDK: answer "-1" where the store forbids a more-games button.
    serviceSetting("SetMoreGame", objectName, methodName, value);
  }
  public void SetPolicy(String objectName, String methodName, String value) {
    // PUBLISHER SDK: answer "-1" when the privacy policy is shown elsewhere.
    serviceSetting("SetPolicy", objectName, methodName, value);
  }

  private void serviceSetting(String name, String objectName, String methodName, String value) {
    // The stub keeps every button (no answer leaves it visible).
    Log.i(TAG, "host: " + name + " " + objectName + "." + methodName + " " + value + " (publisher SDK stub)");
  }

  public void CleanPackageData() {
    onUi(() -> {
      // PUBLISHER SDK: cancel the account and clear the app's data; if the game must
      // clear data of its own afterwards:
      //   sendMessage("QV_LogOutButton", "CleanPackageCallBack", "");
      Log.i(TAG, "host: CleanPackageData (publisher SDK stub)");
    });
  }
  public void MoreGame() {
    onUi(() -> {
      // PUBLISHER SDK: open the publisher's more-games page.
      Log.i(TAG, "host: MoreGame (publisher SDK stub)");
    });
  }
  public void Policy() {
    onUi(() -> {
      // PUBLISHER SDK: open the privacy policy page.
      Log.i(TAG, "host: Policy (publisher SDK stub)");
    });
  }
}
