package fpsgame.host;

import java.util.ArrayDeque;
import java.util.ArrayList;
import java.util.List;

/**
 * Stands in for the phone's host activity on desktop (fpsgame --host jvm, and the JNI
 * tests): it declares every method the game calls, records each call with its exact
 * arguments, and answers through the native method the game registers, as the real
 * activity does.
 */
public final class DesktopHostActivity {
  /** Separates the fields of a recorded call. */
  public static final char FIELD_SEPARATOR = '\u001f';

  /** Registered by the game at load: queues (object, method, value) for its main thread. */
  public static native void sendMessage(String objectName, String methodName, String value);

  /**
   * Calls kept for ReportCalls: the newest ones, so that a long run holds a bounded amount;
   * the report starts with "Dropped" and the count of older ones that were let go.
   */
  public static final int KEPT_CALLS = 1000;

  private final ArrayDeque<String> calls = new ArrayDeque<>();
  private long droppedCalls;
  private String videoObject;
  private String videoMethod;
  private String videoValue;

  private synchronized void record(String method, String... args) {
    StringBuilder line = new StringBuilder(method);
    for (String arg : args) line.append(FIELD_SEPARATOR).append(arg);
    if (calls.size() == KEPT_CALLS) {
      calls.removeFirst();
      ++droppedCalls;
    }
    calls.addLast(line.toString());
  }

  // ---- placements without arguments ----
  public void ShowADOnPlay() { record("ShowADOnPlay"); }
  public void ShowADOnAnyWhere() { record("ShowADOnAnyWhere"); }
  public void ShowADOnStart() { record("ShowADOnStart"); }
  public void ShowADOnSetting() { record("ShowADOnSetting"); }
  public void ShowADOnFinish() { record("ShowADOnFinish"); }
  public void ShowADOnPause() { record("ShowADOnPause"); }
  public void ShowADOnBack() { record("ShowADOnBack"); }
  public void ShowADOnExit() { record("ShowADOnExit"); }
  public void ShowOPPO() { record("ShowOPPO"); }
  public void ShowVIVO() { record("ShowVIVO"); }
  public void Show233() { record("Show233"); }
  public void ShowSanXing() { record("ShowSanXing"); }
  public void ShowTestNative() { record("ShowTestNative"); }
  public void ShowTestChaPing() { record("ShowTestChaPing"); }
  public void ShowTestTable() { record("ShowTestTable"); }
  public void ShowOV() { record("ShowOV"); }

  // ---- rewarded video: answered when FinishVideo() says the user watched it to the end ----
  public synchronized void ShowVideo(String objectName, String methodName, String value) {
    record("ShowVideo", objectName, methodName, value);
    videoObject = objectName;
    videoMethod = methodName;
    videoValue = value;
  }

  // ---- service buttons ----
  public void SetZhuxiao(String objectName, String methodName, String value) {
    record("SetZhuxiao", objectName, methodName, value);
  }
  public void SetEmail(String objectName, String methodName, String value) {
    record("SetEmail", objectName, methodName, value);
  }
  public void SetMoreGame(String objectName, String methodName, String value) {
    record("SetMoreGame", objectName, methodName, value);
  }
  public void SetPolicy(String objectName, String methodName, String value) {
    record("SetPolicy", objectName, methodName, value);
  }
  public void CleanPackageData() { record("CleanPackageData"); }
  public void MoreGame() { record("MoreGame"); }
  public void Policy() { record("Policy"); }

  // ---- driving the stand-in from tests and tools (not recorded) ----

  /** Completes the last requested rewarded video. */
  public void FinishVideo() {
    String object;
    String method;
    String value;
    synchronized (this) {
      if (videoObject == null) return;
      object = videoObject;
      method = videoMethod;
      value = videoValue;
      videoObject = null;
    }
    sendMessage(object, method, value);
  }

  /** Answers at once, on the calling thread. */
  public void Echo(String objectName, String methodName, String value) {
    sendMessage(objectName, methodName, value);
  }

  /** Answers from a Java thread of its own, finished before this returns. */
  public void EchoFromThread(String objectName, String methodName, String value)
      throws InterruptedException {
    Thread answer = new Thread(() -> sendMessage(objectName, methodName, value), "host-answer");
    answer.start();
    answer.join();
  }

  /** Answers with the code points Java received, in hexadecimal, separated by spaces. */
  public void CodePoints(String objectName, String methodName, String text) {
    StringBuilder hex = new StringBuilder();
    text.codePoints().forEach(cp -> {
      if (hex.length() > 0) hex.append(' ');
      hex.append(Integer.toHexString(cp));
    });
    sendMessage(objectName, methodName, hex.toString());
  }

  /** Answers once per recorded call, oldest first, and forgets them. */
  public void ReportCalls(String objectName, String methodName) {
    List<String> report;
    synchronized (this) {
      report = new ArrayList<>(calls.size() + 1);
      if (droppedCalls > 0) report.add("Dropped" + FIELD_SEPARATOR + droppedCalls);
      report.addAll(calls);
      calls.clear();
      droppedCalls = 0;
    }
    for (String call : report) sendMessage(objectName, methodName, call);
  }

  /** A host method that fails. */
  public void Fail() {
    throw new IllegalStateException("the host could not show it");
  }
}
