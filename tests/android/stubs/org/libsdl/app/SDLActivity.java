package org.libsdl.app;

import android.content.pm.PackageManager;
import android.content.res.AssetManager;
import android.os.Bundle;
import java.io.File;

public class SDLActivity {
  protected void onCreate(Bundle savedInstanceState) {}
  protected String[] getLibraries() { return null; }
  protected String[] getArguments() { return null; }
  public File getFilesDir() { return null; }
  public AssetManager getAssets() { return null; }
  public PackageManager getPackageManager() { return null; }
  public String getPackageName() { return null; }
  public final void runOnUiThread(Runnable action) {}
}
